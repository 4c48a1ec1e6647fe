#pragma once
// A picture group: equally sized pictures addressed by a 1-based index. Constructed empty; Create gives it
// its picture size and empties it.
#include <string>
#include <vector>

#include "platform/kit/types.h"

namespace kit {

class PictureGroup {
  public:
    void Create(int width, int height);
    bool Created() const { return width_ > 0 && height_ > 0; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Adds a picture from its bytes; returns its index, or 0 when the group was not created.
    int Add(std::string bytes);
    // Adds a picture whose bytes others hold too: the group keeps a reference, not a copy.
    int Add(SharedBytes bytes);
    int Count() const { return static_cast<int>(pictures_.size()); }
    // The bytes of picture index ("" out of range).
    const std::string& Picture(int index) const;
    // The same bytes as shared by the group (empty bytes out of range).
    SharedBytes SharedPicture(int index) const;
    void Clear();

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<SharedBytes> pictures_;
};

}  // namespace kit
