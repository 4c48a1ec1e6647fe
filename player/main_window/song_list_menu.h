#pragma once
// The song list's right-click menu "列表歌曲操作": delete the entry from the open list, add it to the
// favourites, search for its singer or its song name. Adding to the favourites is also the like button's
// action for the current song.
namespace kit {
class Window;
}

// Binds the song list's right click and the menu's items to the handlers below.
void AttachSongListMenuHandlers(kit::Window& window);

// Remembers item `item` (singer, song name, index, name, hash; it becomes the current entry without being
// played), rewrites the captions and pops the menu up at the mouse. An item that is no entry of the open
// list (a placeholder of an empty list) shows no menu and changes nothing.
void OnSongListRightClick(int item);
// Removes the remembered entry from the open list and its file; the song list shrinks by one row.
void OnDeleteSongMenuClick();
// Adds the current hash with the chosen display name to the favourites unless it is there already, saves
// them and shows the red heart; an empty hash gets the failure message and changes nothing.
void OnAddToFavouritesMenuClick();
// Put the remembered singer (song name) into the search box and search for it.
void OnSongListSearchSingerMenuClick();
void OnSongListSearchSongNameMenuClick();
