/*
 * Holds pictures as shared byte strings under 1-based indexes, and gives one shared empty string
 * for a null add or any out-of-range index, so Picture can return a reference that stays valid.
 */
#include "platform/kit/picture_group.h"

namespace kit {

namespace {
const SharedBytes& NoPicture() {
    static const SharedBytes none = std::make_shared<const std::string>();
    return none;
}
}  // namespace

void PictureGroup::Create(int width, int height) {
    width_ = width;
    height_ = height;
    pictures_.clear();
}

int PictureGroup::Add(std::string bytes) {
    return Add(std::make_shared<const std::string>(std::move(bytes)));
}

int PictureGroup::Add(SharedBytes bytes) {
    if (!Created()) {
        return 0;
    }
    // A null pointer still takes an index, stored as the shared empty picture.
    pictures_.push_back(bytes ? std::move(bytes) : NoPicture());
    return Count();
}

const std::string& PictureGroup::Picture(int index) const {
    return *SharedPicture(index);
}

SharedBytes PictureGroup::SharedPicture(int index) const {
    return index >= 1 && index <= Count() ? pictures_[index - 1] : NoPicture();
}

void PictureGroup::Clear() {
    pictures_.clear();
}

}  // namespace kit
