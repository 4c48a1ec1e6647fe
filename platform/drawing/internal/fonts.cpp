#include "platform/drawing/internal/fonts.h"

#include <QFontDatabase>
#include <QString>
#include <vector>

#include "platform/drawing/internal/drawing_impl.h"

namespace drawing::detail {

namespace {

// Installed families that draw Chinese text, in order of preference (sans-serif first).
const char* const kChineseSans[] = {"Noto Sans CJK SC", "Source Han Sans SC", "WenQuanYi Micro Hei",
                                    "WenQuanYi Zen Hei", "Droid Sans Fallback"};
const char* const kChineseSerif[] = {"Noto Serif CJK SC", "Source Han Serif SC", "AR PL UMing CN"};
const char* const kChineseKai[] = {"AR PL UKai CN", "AR PL KaitiM GB"};
const char* const kLatinSans[] = {"Tahoma", "DejaVu Sans", "Liberation Sans"};

// The families that stand for a family of the desktop platform this program was first written for.
std::vector<const char*> Substitutes(const QString& name) {
    std::vector<const char*> list;
    auto add = [&list](const auto& names) { list.insert(list.end(), std::begin(names), std::end(names)); };
    if (name == QStringLiteral(u"微软雅黑") || name == QStringLiteral(u"黑体") ||
        name.compare(QStringLiteral("Microsoft YaHei"), Qt::CaseInsensitive) == 0 ||
        name.compare(QStringLiteral("SimHei"), Qt::CaseInsensitive) == 0) {
        add(kChineseSans);
    } else if (name == QStringLiteral(u"楷体") ||
               name.compare(QStringLiteral("KaiTi"), Qt::CaseInsensitive) == 0) {
        add(kChineseKai);
        add(kChineseSans);
    } else if (name == QStringLiteral(u"宋体") ||
               name.compare(QStringLiteral("SimSun"), Qt::CaseInsensitive) == 0) {
        add(kChineseSerif);
        add(kChineseSans);
    } else if (name.compare(QStringLiteral("Tahoma"), Qt::CaseInsensitive) == 0) {
        // Chinese text in a Latin family is drawn by a Chinese one on that platform too.
        add(kChineseSans);
        add(kLatinSans);
    }
    return list;
}

}  // namespace

std::optional<std::string> ResolveFamily(std::u16string_view name) {
    if (name.empty()) {
        return std::nullopt;
    }
    if (GetSeams().fontInstalled && !GetSeams().fontInstalled(name)) {
        return std::nullopt;
    }
    const QString family = ToQt(name);
    if (QFontDatabase::hasFamily(family)) {
        return family.toStdString();
    }
    for (const char* substitute : Substitutes(family)) {
        if (QFontDatabase::hasFamily(QString::fromUtf8(substitute))) {
            return std::string(substitute);
        }
    }
    return std::nullopt;
}

}  // namespace drawing::detail
