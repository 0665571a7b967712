#pragma once

#include "controls/SearchCollection_UNT.h"
#include "controls/SearchManagerCollectionItem_UNT.h"

// The searches of a manager, in the order their conditions are joined.
using TSearchManagerCollection = TOwnedCollection<TSearchManagerCollectionItem>;
