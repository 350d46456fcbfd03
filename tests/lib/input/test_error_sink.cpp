// The global error sink for the input tests, which need no other global.
#include "lib/diag/error_sink.h"

KRVErrorSink errorSink;
