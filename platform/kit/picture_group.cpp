#include "platform/kit/picture_group.h"

namespace kit {

namespace {
const std::string kNoPicture;
}

void PictureGroup::Create(int width, int height) {
    width_ = width;
    height_ = height;
    pictures_.clear();
}

int PictureGroup::Add(std::string bytes) {
    if (!Created()) {
        return 0;
    }
    pictures_.push_back(std::move(bytes));
    return Count();
}

const std::string& PictureGroup::Picture(int index) const {
    return index >= 1 && index <= Count() ? pictures_[index - 1] : kNoPicture;
}

void PictureGroup::Clear() {
    pictures_.clear();
}

}  // namespace kit
