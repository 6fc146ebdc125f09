// The fast paths' byte tests proven against the Unicode tables: the
// compiler checks byte_claims.h here, once, and a false claim stops the
// build. Nothing is compiled into the library.
#include "unicode/line_break/fast/byte_claims.h"
