#include "platform/kit/runtime.h"

#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <thread>

#include "platform/files/files.h"
#include "platform/kit/internal/dialogs.h"
#include "platform/kit/internal/qt_text.h"
#include "platform/kit/internal/seams.h"
#include "platform/kit/message_box.h"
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

// The desktop folder where it exists, else the home folder: a file dialog never starts in a folder that is
// not there (the toolkit would take its name for a file name).
QString DesktopOrHome() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return !desktop.isEmpty() && QFileInfo(desktop).isDir() ? desktop : QDir::homePath();
}

// The folder a file dialog starts in: the one asked for when it is a folder, else the desktop or home folder.
QString StartFolder(std::string_view gbkFolder) {
    const QString folder = NativeQt(gbkFolder);
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : DesktopOrHome();
}

// (The kit is compiled as UTF-8: its own texts are converted to GBK here.)
// Says which chosen paths cannot reach the program: no GBK text names them (a name without a GBK form outside
// the program and home folders, or the file's own name). Each is shown as near as GBK can show it.
void TellUnreachablePaths(const std::vector<std::string>& gbkPaths) {
    std::string text = codepage::Utf8ToGbk("下面的路径中有本程序不能使用的字符，无法打开：");
    for (const std::string& path : gbkPaths) {
        text += "\n" + path;
    }
    text += "\n" + codepage::Utf8ToGbk("请给文件或文件夹改名，或把文件移到别的文件夹后再选择。");
    MessageBox("", text);
}

// The paths a dialog chose, as GBK paths that name them (a path inside a program or home folder without a GBK
// name comes back as a program or home path rather than with "?" in it). A path that no GBK text can name is
// left out, and a message box says so: the program never gets a path that names another file or none.
std::vector<std::string> PathsFromQt(const QStringList& chosen) {
    std::vector<std::string> paths;
    std::vector<std::string> unreachable;
    for (const QString& file : chosen) {
        if (file.isEmpty()) {
            continue;
        }
        const std::filesystem::path native(QFile::encodeName(file).toStdString());
        if (std::optional<std::string> path = files::GbkPathOf(native)) {
            paths.push_back(std::move(*path));
        } else {
            unreachable.push_back(files::ToGbkPath(native));
        }
    }
    if (!unreachable.empty()) {
        TellUnreachablePaths(unreachable);
    }
    return paths;
}

// Runs the toolkit's own file dialog over the window it belongs to (detail::DialogOwner) and gives the chosen
// paths, none when cancelled. The toolkit's dialog, not the desktop's, so it can be kept above the program's
// always-on-top windows.
QStringList RunFileDialog(const QString& title, const QString& folder, const QString& filter,
                          const std::function<void(QFileDialog&)>& setUp) {
    QWidget* owner = detail::DialogOwner();
    // The owner may go while the dialog is open, and the dialog with it.
    QPointer<QFileDialog> dialog = new QFileDialog(owner, title, folder, filter);
    dialog->setWindowFlags(detail::DialogFlags(owner));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    detail::RaiseWhenShown(*dialog);
    setUp(*dialog);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    QStringList chosen;
    if (accepted && dialog) {
        chosen = dialog->selectedFiles();
    }
    delete dialog.data();
    return chosen;
}

QStringList RunFileDialog(const FileDialogOptions& options, QFileDialog::AcceptMode mode,
                          QFileDialog::FileMode fileMode) {
    return RunFileDialog(ToQt(options.title), StartFolder(options.folder), QtFilter(options.filter),
                         [&](QFileDialog& dialog) {
                             dialog.setAcceptMode(mode);
                             dialog.setFileMode(fileMode);
                             if (!options.fileName.empty()) {
                                 dialog.selectFile(ToQt(options.fileName));
                             }
                         });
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
    return files::GbkPathOf(QFile::encodeName(DesktopOrHome()).toStdString()).value_or(std::string());
}

std::vector<std::string> OpenFileDialog(const FileDialogOptions& options) {
    if (auto& responder = GetSeams().fileDialog) {
        return responder(testing::FileDialogCall{false, options});
    }
    EnsureApplication();
    return PathsFromQt(
        RunFileDialog(options, QFileDialog::AcceptOpen,
                      options.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile));
}

std::string SaveFileDialog(const FileDialogOptions& options) {
    if (auto& responder = GetSeams().fileDialog) {
        auto answer = responder(testing::FileDialogCall{true, options});
        return answer.empty() ? std::string() : answer.front();
    }
    EnsureApplication();
    const std::vector<std::string> chosen =
        PathsFromQt(RunFileDialog(options, QFileDialog::AcceptSave, QFileDialog::AnyFile));
    return chosen.empty() ? std::string() : chosen.front();
}

std::string ChooseFolder(std::string_view title, std::string_view startFolder) {
    if (auto& responder = GetSeams().folder) {
        return responder(std::string(title));
    }
    EnsureApplication();
    const std::vector<std::string> chosen =
        PathsFromQt(RunFileDialog(ToQt(title), StartFolder(startFolder), QString(), [](QFileDialog& dialog) {
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
        }));
    return chosen.empty() ? std::string() : chosen.front();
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
