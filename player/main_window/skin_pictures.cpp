/*
 * Builds skin picture paths under kSkinFolder, reads them with a kMaxPictureBytes cap, and picks
 * the 黑 or 白 variant of a paired picture by look number.
 */
#include "player/main_window/skin_pictures.h"

#include "platform/files/files.h"
#include "player/player_files.h"

std::string SkinPicturePath(std::string_view fileName) {
    return std::string(kSkinFolder) + std::string(fileName);
}

std::string ReadSkinPicture(std::string_view fileName) {
    return files::ReadRegularFile(SkinPicturePath(fileName), kMaxPictureBytes);
}

std::string PickLightDark(std::string_view base, int look) {
    if (look == 5) {
        return std::string(base) + "黑.png";
    }
    if (look == 7 || look == 3) {
        return std::string(base) + "白.png";
    }
    return {};
}
