// The dialogs opened up for tests. Production code never includes this.
#pragma once

#include <muralo/dialogs.h>

namespace muralo::test_access {

// The rectangles and keys of the button row laid out last (labels not kept); *n gets how many.
const buttontype* last_buttons(int* n);

} // namespace muralo::test_access
