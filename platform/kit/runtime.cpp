#include "platform/kit/runtime.h"

#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "platform/files/files.h"
#include "platform/kit/internal/qt_text.h"
#include "platform/kit/internal/seams.h"
#include "platform/process/process.h"

namespace kit {

using detail::FromQt;
using detail::GetSeams;
using detail::ToQt;

namespace {

std::mt19937& Generator() {
    static std::mt19937 generator(5489u);
    return generator;
}

std::function<void()>& ExitRoutine() {
    static std::function<void()> routine;
    return routine;
}

// "MP3|*.mp3|WMV|*.wmv" -> "MP3 (*.mp3);;WMV (*.wmv)".
QString QtFilter(const std::string& filter) {
    const QStringList parts = ToQt(filter).split(QLatin1Char('|'));
    QStringList result;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        result << parts[i] + QStringLiteral(" (") + pattern + QStringLiteral(")");
    }
    return result.join(QStringLiteral(";;"));
}

// A GBK path as the file layer resolves it (a program path lies under the program folder), so a path of a
// program folder without a GBK form reaches Qt whole.
QString NativeQt(std::string_view gbkPath) {
    return gbkPath.empty() ? QString() : QString::fromStdString(files::ToNativePath(gbkPath).string());
}

// A path a dialog chose, as a GBK path that names it: a path inside a program folder without a GBK form comes
// back as a program path rather than with "?" in it.
std::string PathFromQt(const QString& path) {
    return path.isEmpty() ? std::string() : files::FullPath(files::ToGbkPath(path.toStdString()));
}

QString StartPath(const FileDialogOptions& options) {
    QString folder = NativeQt(options.folder);
    QString name = ToQt(options.fileName);
    if (folder.isEmpty()) {
        return name;
    }
    return name.isEmpty() ? folder : folder + QLatin1Char('/') + name;
}

// The toolkit's own handler of its messages, while the application is being created.
QtMessageHandler gToolkitMessages = nullptr;

void EndWhenTheToolkitCannotStart(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        gToolkitMessages(type, context, message);
        return;
    }
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    std::fflush(nullptr);
    _exit(1);
}

// Qt's own texts (the file dialogs, the edit boxes' menus) speak the system's language, as the program's own
// texts do; where no translation is installed for it they stay English.
void InstallQtTranslations(QApplication& app) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    } else {
        delete translator;
    }
}

// The forms are laid out for a Chinese desktop's 12-pixel text, whose lines are 12 pixels apart: a 26-pixel
// label holds two lines, a 112-pixel drop-down list a device's name. The desktop's own Chinese face has
// taller lines (a label's second line would be cut) and is chosen only when the sharp face is missing.
QFont KitFont() {
    QFont font;
    font.setFamilies({QStringLiteral("WenQuanYi Zen Hei Sharp"), QStringLiteral("WenQuanYi Zen Hei"),
                      QStringLiteral("Sans Serif")});
    font.setPixelSize(12);
    return font;
}

}  // namespace

void EnsureApplication(int argc, char** argv) {
    if (QCoreApplication::instance()) {
        return;
    }
    // The application lives until the process ends: Qt objects must not be torn down by static destructors.
    static int storedArgc = 1;
    static char name[] = "Sonaro";
    static char* fallback[] = {name, nullptr};
    static char** storedArgv = fallback;
    if (argc > 0 && argv) {
        storedArgc = argc;
        storedArgv = argv;
    }
    // Without a display the toolkit cannot start: the program ends with its message and exit code 1, as it
    // does when the display goes away later, not with an abort.
    gToolkitMessages = qInstallMessageHandler(EndWhenTheToolkitCannotStart);
    auto* app = new QApplication(storedArgc, storedArgv);
    qInstallMessageHandler(gToolkitMessages);
    // Hidden and destroyed windows (the splash, close to the tray) must not end the program.
    app->setQuitOnLastWindowClosed(false);
    InstallQtTranslations(*app);
    QApplication::setFont(KitFont());
}

int RunMessageLoop() {
    EnsureApplication();
    return QApplication::exec();
}

void QuitMessageLoop(int code) {
    QCoreApplication::exit(code);
}

void DoEvents() {
    if (QCoreApplication::instance()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    if (auto& hook = GetSeams().doEventsHook) {
        auto copy = hook;
        copy();
    }
}

void PostToWindowThread(std::function<void()> task) {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
    }
}

void Sleep(int ms, bool keepWindowsLive) {
    if (auto& sleeper = GetSeams().sleeper) {
        sleeper(ms);
        return;
    }
    if (!keepWindowsLive) {
        if (ms > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        }
        return;
    }
    if (ms <= 0) {
        DoEvents();
        return;
    }
    EnsureApplication();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

std::uint32_t TickCount() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void Randomize(std::uint32_t seed) {
    Generator().seed(seed);
}

int Random(int low, int high) {
    if (high < low) {
        std::swap(low, high);
    }
    return std::uniform_int_distribution<int>(low, high)(Generator());
}

Point MousePosition() {
    if (auto& position = GetSeams().mousePosition) {
        return *position;
    }
    EnsureApplication();
    const QPoint pos = QCursor::pos();
    return {pos.x(), pos.y()};
}

Size ScreenSize() {
    if (auto& size = GetSeams().screenSize) {
        return *size;
    }
    EnsureApplication();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return {};
    }
    return {screen->size().width(), screen->size().height()};
}

bool StartProgram(std::string_view path, const std::vector<std::string>& args) {
    if (auto& starter = GetSeams().program) {
        return starter(testing::ProgramCall{std::string(path), args});
    }
    std::vector<std::string> nativeArgs;
    for (const auto& arg : args) {
        nativeArgs.push_back(codepage::GbkToUtf8(arg));
    }
    return process::StartProgram(path.empty() ? std::string() : files::ToNativePath(path).string(),
                                 nativeArgs) > 0;
}

bool OpenLink(std::string_view url) {
    if (auto& opener = GetSeams().link) {
        return opener(std::string(url));
    }
    EnsureApplication();
    const QUrl link(ToQt(url), QUrl::StrictMode);
    return link.isValid() && QDesktopServices::openUrl(link);
}

// The longest the window waits for the desktop's file manager to answer.
constexpr int kFileManagerWaitMs = 3000;

bool ShowFileInFolder(std::string_view path) {
    if (auto& shower = GetSeams().fileShower) {
        return shower(std::string(path));
    }
    EnsureApplication();
    const QFileInfo file(NativeQt(path));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        // One plain call, with no look-up of the file manager beforehand (a proxy object would ask it for
        // its interfaces first, under the bus's own long time-out): a file manager that hangs must not hold
        // the window for long.
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(file.absoluteFilePath()).toString()} << QString();
        if (bus.call(call, QDBus::Block, kFileManagerWaitMs).type() == QDBusMessage::ReplyMessage) {
            return true;
        }
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absolutePath()));
}

bool NotificationAreaAvailable() {
    if (const auto& available = GetSeams().notificationArea) {
        return *available;
    }
    EnsureApplication();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

std::string DesktopFolder() {
    EnsureApplication();
    return FromQt(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

std::vector<std::string> OpenFileDialog(const FileDialogOptions& options) {
    if (auto& responder = GetSeams().fileDialog) {
        return responder(testing::FileDialogCall{false, options});
    }
    EnsureApplication();
    std::vector<std::string> result;
    if (options.multiple) {
        for (const QString& file : QFileDialog::getOpenFileNames(
                 nullptr, ToQt(options.title), StartPath(options), QtFilter(options.filter))) {
            result.push_back(PathFromQt(file));
        }
    } else {
        const QString file = QFileDialog::getOpenFileName(nullptr, ToQt(options.title), StartPath(options),
                                                          QtFilter(options.filter));
        if (!file.isEmpty()) {
            result.push_back(PathFromQt(file));
        }
    }
    return result;
}

std::string SaveFileDialog(const FileDialogOptions& options) {
    if (auto& responder = GetSeams().fileDialog) {
        auto answer = responder(testing::FileDialogCall{true, options});
        return answer.empty() ? std::string() : answer.front();
    }
    EnsureApplication();
    return PathFromQt(QFileDialog::getSaveFileName(nullptr, ToQt(options.title), StartPath(options),
                                                   QtFilter(options.filter)));
}

std::string ChooseFolder(std::string_view title, std::string_view startFolder) {
    if (auto& responder = GetSeams().folder) {
        return responder(std::string(title));
    }
    EnsureApplication();
    return PathFromQt(QFileDialog::getExistingDirectory(nullptr, ToQt(title), NativeQt(startFolder)));
}

void SetExitRoutine(std::function<void()> routine) {
    ExitRoutine() = std::move(routine);
}

void EndProgram(int code) {
    if (auto& handler = GetSeams().exitHandler) {
        handler(code);
        return;
    }
    if (auto routine = std::move(ExitRoutine())) {
        ExitRoutine() = nullptr;
        routine();
    }
    std::fflush(nullptr);
    // The process ends here without tearing down Qt through static destructors.
    _exit(code);
}

}  // namespace kit
