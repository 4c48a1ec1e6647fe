#pragma once
// The song lists as the player's tests write and read them: a list file's text, and the display names the
// song list shows.
#include <string>
#include <vector>

#include "platform/kit/controls.h"

namespace playertest {

// A list file: its header line, then one "hash|name" line per song.
inline std::string ListFileText(const std::string& header, const std::vector<std::string>& hashes,
                                const std::vector<std::string>& names) {
    std::string text = header;
    for (size_t i = 0; i < hashes.size(); ++i) {
        text += "\r\n" + hashes[i] + "|" + names[i];
    }
    return text;
}

// The display names in the song list, top to bottom (each item's text element).
inline std::vector<std::string> ShownSongs(const kit::IconList& songs) {
    std::vector<std::string> texts;
    for (int i = 1; i <= songs.ItemCount(); ++i) {
        texts.push_back(songs.ElementText(i, 2));
    }
    return texts;
}

}  // namespace playertest
