#pragma once
// Documents and templates as .docx (OOXML) packages. A template is an OOXML
// package whatever its file name says; its AutoText entries live in the
// glossary part. Shapes are written as DrawingML anchored to the page, each
// with a VML fallback, so that every word processor sees the same drawing.
// What the model does not know is carried through unchanged.
#include <memory>
#include <string>
#include <string_view>

#include "platform/word/model.h"
#include "platform/word/package.h"

namespace qword {

// Reads a .docx/.dot file. Throws qrt::RuntimeError (53 missing file,
// kErrCorruptFile for anything that is not a readable WordprocessingML
// package); never writes.
std::unique_ptr<Document> ReadDocx(const std::string& path, const PackageLimits& limits = {});
std::unique_ptr<Document> DocumentFromPackage(const Package& package, const std::string& path);

// Writes atomically. A file name ending in .dot/.dotx/.dotm is marked as a
// template. A file for other readers (the default) also carries what a word
// processor writes for them: each EQ field a picture of its formula as cached
// result, which ReadDocx drops again, and the document's statistics (pages,
// words, lines...) in its extended properties. The host's own working copies,
// read only by ReadDocx, go without.
void WriteDocx(const Document& doc, const std::string& path, bool for_other_readers = true);
Package PackageFromDocument(const Document& doc, bool as_template, bool for_other_readers = false);
// A new working copy (see Package::SaveUnflushed) of a document whose
// previous copy, `previous`, PackageFromDocument wrote for a document that
// differed from `doc` only in its settings (attached template, window view
// and zoom, options): the parts those reach are rebuilt, every other entry is
// copied as it stands. Null, nothing written, when `previous` is not such a
// copy (not a zip, no settings or properties part, another main part type).
std::unique_ptr<qsys::UnflushedFile> SaveSettingsChangeUnflushed(const Document& doc, bool as_template,
                                                               std::string_view previous, const std::string& path);

bool IsTemplatePath(const std::string& path);

// What a word processor records in the properties of a document it saves:
// `time` (W3CDTF) as Last Save Time, and as Creation Date when it has none;
// `user` as Last Author, and as Author when it has none; one more Revision
// Number.
void RecordSave(Document& doc, const std::string& time, const std::string& user);
// The current time as the properties keep it: "2026-12-17T07:30:00Z".
std::string PropertyTimeNow();

}  // namespace qword
