// The files of a run before it opens any: names that the program cannot hold
// or that would write over another file of the run, the lock that keeps a
// second run of the same model-file names out of the folder, and the
// completion of an earlier run's publication that a kill cut short.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "run/run.hpp"

namespace quelmar::driver {

// The stop text of the first fault of the run's file names, or none:
//  - OUTPATH and OUTNAME that make a model-file name longer than 255
//    characters (names_too_long);
//  - LSTDAT, or LOGDAT of a run with a debug log, naming the control file
//    `ctlfile`, the meteorological file (METDAT), the AERMET profile file
//    (METDAT2), the receptor file (RECINC), the debug log (LSTDAT only) or a
//    name of the run's model files (any file number, their lock file or
//    journal): "***FATAL ERROR*** LSTDAT names NAME, which is also the control
//    file: the list file would overwrite it". Names are compared as the run
//    opens them, one file by its device and inode where it exists; a device
//    or a pipe (/dev/null) has nothing to overwrite.
// The names are in the run's case already.
std::optional<std::string> refuse_file_names(const run::Run& run, std::string_view ctlfile);

// Takes the lock of the run's model-file names (their lock file, beside them)
// for the rest of the run. The stop text when another run holds it
// ("***FATAL ERROR*** another run is writing the model files OUT_nn.DAT in
// FOLDER") or when it cannot be taken in a folder where the run could write;
// none when it is taken, when the run writes no model file, and when the
// folder does not exist or the run cannot write there (the run then stops at
// its first model file, naming it).
std::optional<std::string> lock_model_files(run::Run& run);

// Completes the publication of an earlier run of the same model-file names
// that a kill cut short (its journal is there): the warning for the list file,
// or an empty text when there was nothing to complete. A journal that cannot
// be completed stops the run (io::Stop).
std::string complete_earlier_publication(run::Run& run);

}  // namespace quelmar::driver
