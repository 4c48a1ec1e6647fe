// The floor of the start-up benchmark: a bare Qt program that shows what the player's main window shows
// when it first appears, and does nothing else.
//
//   startup_floor <start ns> <form file>
//
// The form file holds one line per widget of the main window, written by startup_bench from the window's
// own form: kind, index of the container (-1: the window), place, size, shown or hidden, font size in pixels,
// caption (UTF-8, "\n" for a line break), separated by tabs. The same Qt widget classes as the kit's stand
// for each kind, with the application's default font, in a frameless translucent 963 x 577 window. Prints
// the time from the start given to the window's first paint, the processor time used up to then, and the
// resident memory after 1.5 s at idle.
#include <unistd.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/program_copy.h"
#include "bench/support/resident_memory.h"

namespace {

// A widget that draws its caption, as the kit's own kinds (transparent label, group box) do.
class CaptionWidget : public QWidget {
  public:
    CaptionWidget(QString caption, QColor fill, QWidget* parent)
        : QWidget(parent), caption_(std::move(caption)), fill_(fill) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (fill_.isValid()) {
            painter.fillRect(rect(), fill_);
        }
        if (!caption_.isEmpty()) {
            painter.setPen(QColor(40, 40, 40));
            painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, caption_);
        }
    }

  private:
    QString caption_;
    QColor fill_;
};

class CaptionButton : public QAbstractButton {
  public:
    CaptionButton(const QString& caption, QWidget* parent) : QAbstractButton(parent) {
        setText(caption);
        setAttribute(Qt::WA_Hover);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, text());
    }
};

class ItemArea : public QAbstractScrollArea {
  public:
    using QAbstractScrollArea::QAbstractScrollArea;

  protected:
    void paintEvent(QPaintEvent*) override { QPainter painter(viewport()); }
};

class Background : public QWidget {
  public:
    Background() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        setAttribute(Qt::WA_TranslucentBackground);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x00, 0xA4, 0xF7));
        painter.setPen(QColor(0, 0, 0, 90));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

QWidget* MakeWidget(const std::string& kind, const QString& caption, QWidget* parent) {
    if (kind == "SkinControl") {
        auto* widget = new QWidget(parent);
        widget->hide();
        return widget;
    }
    if (kind == "Button") {
        return new QPushButton(caption, parent);
    }
    if (kind == "SuperButton") {
        return new CaptionButton(caption, parent);
    }
    if (kind == "Label") {
        auto* label = new QLabel(caption, parent);
        label->setWordWrap(true);
        return label;
    }
    if (kind == "TransparentLabel" || kind == "PictureBox" || kind == "ColourPicker") {
        return new CaptionWidget(caption, QColor(), parent);
    }
    if (kind == "GroupBox") {
        return new CaptionWidget(caption, QColor(250, 250, 252), parent);
    }
    if (kind == "EditBox") {
        return new QLineEdit(caption, parent);
    }
    if (kind == "Slider") {
        return new QSlider(Qt::Horizontal, parent);
    }
    if (kind == "CheckBox") {
        return new QCheckBox(caption, parent);
    }
    if (kind == "RadioButton") {
        return new QRadioButton(caption, parent);
    }
    if (kind == "ComboBox") {
        return new QComboBox(parent);
    }
    if (kind == "IconList") {
        return new ItemArea(parent);
    }
    if (kind == "MultiColumnList" || kind == "TreeList") {
        auto* tree = new QTreeWidget(parent);
        tree->setHeaderHidden(kind == "TreeList");
        return tree;
    }
    if (kind == "ProgressBar") {
        return new QProgressBar(parent);
    }
    std::fprintf(stderr, "startup_floor: unknown kind %s\n", kind.c_str());
    std::exit(1);
}

// Builds the widgets of the form file into window; false when the file cannot be read.
bool BuildForm(const char* path, QWidget* window) {
    std::ifstream file(path);
    if (!file) {
        return false;
    }
    std::vector<QWidget*> widgets;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string kind;
        int container = -1, left = 0, top = 0, width = 0, height = 0, visible = 1, fontPixels = 0;
        fields >> kind >> container >> left >> top >> width >> height >> visible >> fontPixels;
        std::string caption;
        if (fields.get() == '\t') {
            std::getline(fields, caption);
        }
        QString text = QString::fromUtf8(caption);
        text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        QWidget* parent =
            container >= 0 && container < static_cast<int>(widgets.size()) ? widgets[container] : window;
        QWidget* widget = MakeWidget(kind, text, parent);
        widget->setGeometry(left, top, width, height);
        if (auto* slider = qobject_cast<QSlider*>(widget); slider && height > width) {
            slider->setOrientation(Qt::Vertical);
        }
        if (!visible) {
            widget->hide();
        }
        if (fontPixels > 0) {
            QFont font = widget->font();
            font.setPixelSize(fontPixels);
            widget->setFont(font);
        }
        widgets.push_back(widget);
    }
    return !widgets.empty();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: startup_floor <start ns> <form file>\n");
        return 2;
    }
    const long long started = std::atoll(argv[1]);
    QApplication app(argc, argv);
    auto* window = new Background;
    if (!BuildForm(argv[2], window)) {
        std::fprintf(stderr, "startup_floor: cannot read the form %s\n", argv[2]);
        return 1;
    }
    window->setGeometry(50, 50, 963, 577);
    window->show();
    // As for the player: the first pass of the message loop paints the window.
    QTimer::singleShot(0, [started] {
        QCoreApplication::processEvents();
        const double shownMs = (bench::NowNs() - started) / 1e6;
        const double processorMs = bench::ProcessorMs();
        QEventLoop idle;
        QTimer::singleShot(1500, &idle, &QEventLoop::quit);
        idle.exec();
        std::printf("%.1f %.1f %ld\n", shownMs, processorMs, bench::ResidentKb());
        std::fflush(stdout);
        _exit(0);
    });
    return QApplication::exec();
}
