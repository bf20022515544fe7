// The whole class library: the root, the collections with their iterators and the value
// classes.
#pragma once

#include "Generic/Utils/CLASSLIB/Association.h"
#include "Generic/Utils/CLASSLIB/Bag.h"
#include "Generic/Utils/CLASSLIB/Dictionary.h"
#include "Generic/Utils/CLASSLIB/Integer.h"
#include "Generic/Utils/CLASSLIB/Iterator.h"
#include "Generic/Utils/CLASSLIB/List.h"
#include "Generic/Utils/CLASSLIB/Object.h"
#include "Generic/Utils/CLASSLIB/OrderedCollection.h"
#include "Generic/Utils/CLASSLIB/RefCountObj.h"
#include "Generic/Utils/CLASSLIB/Set.h"
#include "Generic/Utils/CLASSLIB/String.h"
#include "Generic/Utils/CLASSLIB/Vector.h"
