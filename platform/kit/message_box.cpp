#include "platform/kit/message_box.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>

#include "platform/kit/internal/qt_text.h"
#include "platform/kit/internal/seams.h"
#include "platform/kit/internal/widgets.h"
#include "platform/kit/runtime.h"

namespace kit {

int MessageBox(std::string_view title, std::string_view text, const std::vector<std::string>& buttons,
               int timeoutMs) {
    auto& seams = detail::GetSeams();
    if (seams.messageBox) {
        return seams.messageBox(
            testing::MessageBoxCall{std::string(title), std::string(text), buttons, timeoutMs});
    }
    if (const char* log = std::getenv("SONARO_TEST_MESSAGE_BOXES"); log && *log) {
        if (std::FILE* file = std::fopen(log, "a")) {
            const std::string line = codepage::GbkToUtf8(title) + "|" + codepage::GbkToUtf8(text) + "\n";
            std::fwrite(line.data(), 1, line.size(), file);
            std::fclose(file);
        }
        const char* answer = std::getenv("SONARO_TEST_MESSAGE_BOX_ANSWER");
        return answer && *answer ? std::atoi(answer) : 1;
    }
    EnsureApplication();
    QDialog dialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
    dialog.setWindowTitle(detail::ToQt(title));
    dialog.setMinimumWidth(320);
    auto* layout = new QVBoxLayout(&dialog);
    // The kit's label, so a text of several lines keeps gaps between them.
    auto* label = new detail::LabelWidget(detail::ToQtDisplay(text), &dialog);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->SetAsksForLineGaps(true);
    label->setMinimumHeight(48);
    layout->addWidget(label);
    auto* row = new QHBoxLayout();
    row->addStretch();
    layout->addLayout(row);

    std::vector<QString> captions;
    for (const auto& button : buttons) {
        captions.push_back(detail::ToQt(button));
    }
    if (captions.empty()) {
        captions.push_back(QString::fromUtf8(u8"确定"));
    }
    std::vector<QPushButton*> pushButtons;
    for (std::size_t i = 0; i < captions.size(); ++i) {
        auto* push = new QPushButton(captions[i], &dialog);
        const int number = static_cast<int>(i) + 1;
        QObject::connect(push, &QPushButton::clicked, &dialog, [&dialog, number] { dialog.done(number); });
        row->addWidget(push);
        pushButtons.push_back(push);
    }
    pushButtons.front()->setDefault(true);

    // The time-out counts down in whole seconds on the first button and closes the box at zero.
    QTimer countdown(&dialog);
    int remaining = (timeoutMs + 999) / 1000;
    auto showRemaining = [&] {
        pushButtons.front()->setText(captions.front() + QStringLiteral("(%1)").arg(remaining));
    };
    if (timeoutMs > 0) {
        showRemaining();
        QObject::connect(&countdown, &QTimer::timeout, &dialog, [&] {
            --remaining;
            if (remaining <= 0) {
                dialog.done(0);
            } else {
                showRemaining();
            }
        });
        countdown.start(1000);
    }
    const int result = dialog.exec();
    return result < 0 ? 0 : result;
}

}  // namespace kit
