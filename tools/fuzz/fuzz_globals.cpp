// The error sink and file loader the image layer reports to and reads with,
// for the fuzz target and its replay driver.
#include "lib/diag/error_sink.h"
#include "lib/image/file_loader.h"

KRVErrorSink errorSink;
KRVFileLoader fileLoader;
