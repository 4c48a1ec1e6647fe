#pragma once
// The skin pictures: files under the skin folder, read at the moment of use.
#include <string>
#include <string_view>

// The program path of a skin picture ("播放白.png", "启动图片\logo\256.png").
std::string SkinPicturePath(std::string_view fileName);
// The bytes of a skin picture; empty bytes when the file is missing (the control then shows no picture).
std::string ReadSkinPicture(std::string_view fileName);
// The file of a paired picture for a look: base + "黑.png" in look 5, base + "白.png" in looks 7 and 3,
// and "" for any other look (the caller then leaves the picture as it is).
std::string PickLightDark(std::string_view base, int look);
