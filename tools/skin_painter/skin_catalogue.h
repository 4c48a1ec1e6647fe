#pragma once
// Every picture file the programs load, by its path under the program folder, with how it is drawn.
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace skin {

struct SkinFile {
    QString path;  // relative to the program folder, "/"-separated, UTF-8 on disk
    std::function<QByteArray()> draw;
    QString copyOf;  // when set: the same bytes as the file at that path (drawn earlier in the list)
};

QList<SkinFile> SkinCatalogue();

}  // namespace skin
