// The command words of the document tools.
#include "core/dispatch.h"
#include "documents/frm_word_bat.h"
#include "documents/services.h"

namespace qdocs {

void RegisterDocumentCommands() { qcore::SetCommandAction("bat", ShowWordBat); }

}  // namespace qdocs
