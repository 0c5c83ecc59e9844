#pragma once
// What the other tools use of the document and picture tools. Other folders
// include this header only.
#include "documents/jpeg_encoder.h"  // SavePictureAsJpeg, EncodeJpeg, DibFromImage
#include "documents/jpeg_writer.h"   // options bits of the JPEG writer
#include "documents/metafile.h"      // MetafileOfShapes, MetafileOfPage, SaveMetafile

namespace qdocs {
// Gives the document tools' command words ("bat") their actions.
void RegisterDocumentCommands();
}  // namespace qdocs
