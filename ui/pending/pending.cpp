// Stand-ins for routines of the user interface whose bodies are not built
// yet; they keep their signatures and do nothing.
#include "pending.h"
