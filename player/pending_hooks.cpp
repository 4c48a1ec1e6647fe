#include "player/pending_hooks.h"
