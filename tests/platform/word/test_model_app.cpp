// Application-level members of the document host: documents and templates,
// AutoText, AutoCorrect, key bindings, command bars, macros and the window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/runtime/failure.h"
#include "platform/runtime/utf8.h"
#include "platform/word/docx.h"
#include "platform/word/story.h"
#include "platform/word/word.h"

namespace qword {
namespace {

// A template holding one paragraph of text, one shape and the AutoText entry
// "f1": a bold "1", an EQ field and an oval anchored in it.
Document MakeTemplate() {
  // Both documents are built in a throwaway Application. Only plain Document data leaves this
  // function, so nothing returned depends on `scratch` once it is gone.
  Application scratch;
  Doc t = scratch.AddDocument();
  t.Content().SetText("template text");
  t.Shapes().AddShape(msoShapeRectangle, 1, 2, 3, 4).SetName("框");
  t.PageSetup().leftMargin = 50;
  Document data = t.Data();

  Doc e = scratch.AddDocument();
  e.Content().SetText("1");
  // Only the "1" is bold. The field goes in at position 1, between the "1" and the closing
  // paragraph mark, so the two pieces can be told apart after an insertion.
  e.Range(0, 1).Font().SetBold(true);
  e.Fields().Add(e.Range(1, 1), wdFieldEmpty, std::string("EQ \\f(1,2)"));
  // The selection goes back to 0 before the oval is added. The insertion test expects the oval's
  // anchor at 1, which is the insertion point 1 plus this 0.
  e.Selection().SetRange(0, 0);
  e.Shapes().AddShape(msoShapeOval, 5, 5, 2, 2).SetName("点");
  AutoTextEntry entry;
  entry.name = "f1";
  // Stops one short of the end to leave the closing paragraph mark out; otherwise an insertion in
  // mid-line would split the line. The slice is 13 characters: "1", the field's begin mark, 10
  // characters of code and its end mark.
  entry.value.story = Slice(e.Data().main, 0, e.Content().End() - 1);
  // The slice carries text and formatting only, so the shapes have to be copied into the entry
  // separately.
  entry.value.shapes = e.Data().shapes;
  data.autoTextEntries.push_back(entry);
  return data;
}

// Two counting loaders show which one answers a request. The addresses are compared, not the
// contents, to prove that both calls hand out the same stored object and not an equal copy.
TEST(AppDocuments, TemplateBarsComeFromTheBarsLoaderUntilTheTemplateIsLoadedWhole) {
  Application app;
  int whole = 0, bars = 0;
  app.SetTemplateLoader([&](const std::string&) {
    ++whole;
    return MakeTemplate();
  });
  EXPECT_EQ(&app.TemplateBars("/t/a.dot"), &app.Template("/t/a.dot"));  // no bars loader: the whole template
  EXPECT_EQ(whole, 1);
  app.SetTemplateBarsLoader([&](const std::string& path) {
    ++bars;
    Document d;
    d.fullName = path;
    return d;
  });
  EXPECT_EQ(app.TemplateBars("/t/b.dot").fullName, "/t/b.dot");
  // The result is ignored on purpose: this second request matters only for the counter checked
  // next.
  app.TemplateBars("/t/b.dot");
  EXPECT_EQ(bars, 1);  // read once per process
  EXPECT_EQ(whole, 1);
  // A template loaded whole is what its bars come from.
  EXPECT_EQ(&app.TemplateBars("/t/a.dot"), &app.Template("/t/a.dot"));
  // The bars of b.dot were read alone earlier. Loading it whole now raises `whole` to 2, and its
  // bars must then come from the whole template without another call to the bars loader.
  app.Template("/t/b.dot");
  EXPECT_EQ(&app.TemplateBars("/t/b.dot"), &app.Template("/t/b.dot"));
  EXPECT_EQ(bars, 1);
  EXPECT_EQ(whole, 2);
}

// The loader knows a single path and throws for others, so one test covers the copy, the cache and
// a failed load. The documents made here are then used to check lookup, activation and closing.
TEST(AppDocuments, AddFromTemplateCopiesItsContentAndAttachesIt) {
  Application app;
  int loads = 0;
  app.SetTemplateLoader([&](const std::string& path) {
    ++loads;
    if (path != "/t/Zentrivo.dot") throw qrt::RuntimeError(qrt::kErrFileNotFound, "missing");
    return MakeTemplate();
  });
  EXPECT_FALSE(app.HasActiveDocument());
  EXPECT_THROW(app.ActiveDocument(), qrt::RuntimeError);
  Doc d = app.AddDocument("/t/Zentrivo.dot");
  EXPECT_EQ(d.Content().Text(), "template text\r");
  EXPECT_EQ(d.Shapes().Item("框").Type(), msoAutoShape);
  EXPECT_FLOAT_EQ(d.PageSetup().leftMargin, 50);
  EXPECT_EQ(d.AttachedTemplate(), "/t/Zentrivo.dot");
  // The template has the entry "f1", but a document made from it does not receive a copy: AutoText
  // entries stay with the template.
  EXPECT_TRUE(d.Data().autoTextEntries.empty());
  Doc d2 = app.AddDocument("/t/Zentrivo.dot");
  EXPECT_EQ(loads, 1);  // loaded once per process
  EXPECT_EQ(app.DocumentsCount(), 2);
  EXPECT_NE(d.Name(), d2.Name());
  EXPECT_EQ(app.Documents(d.Name()).Name(), d.Name());
  EXPECT_EQ(app.ActiveDocument().Name(), d2.Name());
  // Makes the older document active again, so that closing it below also tests that the active
  // place passes to the one left open.
  d.Activate();
  EXPECT_EQ(app.ActiveDocument().Name(), d.Name());
  EXPECT_THROW(app.AddDocument("/t/other.dot"), qrt::RuntimeError);
  EXPECT_THROW(app.Documents(3), qrt::RuntimeError);
  app.CloseDocument(d);
  // Two documents less the closed one. The count also shows that the failed AddDocument above left
  // no half-made document behind.
  EXPECT_EQ(app.DocumentsCount(), 1);
  EXPECT_THROW(app.Documents(d.Name()), qrt::RuntimeError);
  // A handle kept on a closed document still reads what it held.
  EXPECT_EQ(d.Content().Text(), "template text\r");
  EXPECT_EQ(app.ActiveDocument().Name(), d2.Name());
}

TEST(AppDocuments, AutoTextInsertsRichTextWithFieldsAndShapes) {
  Application app;
  // The template's data is handed over directly under its path, so this test needs no loader.
  app.AddTemplate("/t/Zentrivo.dot", MakeTemplate());
  Doc d = app.AddDocument();
  d.SetAttachedTemplate("/t/Zentrivo.dot");
  d.Content().SetText("a|b");
  // Range 1 to 2 covers the "|", which the entry replaces. The returned range covers what was
  // inserted: 13 characters from 1, hence the end at 14.
  Range r = app.AutoTextEntry("f1").Insert(d.Range(1, 2), true);
  // The literal is split after the field marks because a hex escape takes as many hex digits as
  // follow: "\x13E" and "\x15b" would each be read as one character.
  EXPECT_EQ(d.Content().Text(), "a1\x13" "EQ \\f(1,2)\x15" "b\r");
  EXPECT_EQ(r.Start(), 1);
  EXPECT_EQ(r.End(), 14);
  EXPECT_EQ(d.Range(1, 2).Font().Bold(), -1);
  EXPECT_EQ(d.Fields().Count(), 1);
  ASSERT_EQ(d.Shapes().Count(), 1);
  EXPECT_EQ(d.Shapes().Item(1).Name(), "点");
  EXPECT_EQ(d.Shapes().Item(1).Anchor().Start(), 1);
  // Plain insertion keeps only the text.
  Range plain = app.AutoTextEntry("f1").Insert(d.Range(0, 0), false);
  // Without rich text the field's code remains as ordinary characters, but its begin and end marks
  // are gone, and so is the bold checked next.
  EXPECT_EQ(plain.Text(), "1EQ \\f(1,2)");
  EXPECT_EQ(d.Range(0, 1).Font().Bold(), 0);
  EXPECT_THROW(app.AutoTextEntry("nope"), qrt::RuntimeError);
}

// Pieces of a line are parked as AutoText, the line is deleted, and the pieces are put into a
// field's code with their formatting. Entries must hold their own copies, because their source
// text is gone before they are inserted.
TEST(AppDocuments, TemporaryAutoTextCarriesFormattedPiecesIntoAField) {
  Application app;
  app.State().normalTemplate = "/n/Normal.dot";
  Doc d = app.AddDocument();
  d.Content().SetText("ab/cd");
  d.Range(0, 1).Font().SetItalic(true);
  d.Range(3, 5).Font().SetSize(7);
  app.AddAutoTextEntry("/n/Normal.dot", "fz", d.Range(0, 2));
  app.AddAutoTextEntry("/n/Normal.dot", "fm", d.Range(3, 5));
  d.Range(0, 5).Delete();
  // The begin mark sits at 0 and the code starts at 1, so "(" is at 6 and "," at 7. The first slot
  // is therefore position 7.
  d.Fields().Add(d.Range(0, 0), wdFieldEmpty, std::string("EQ \\F(,)"));
  // Slots: after "\F(" and after the ",".
  app.AutoTextEntryOf("/n/Normal.dot", "fz").Insert(d.Range(7, 7), true);
  // The two characters of "ab" have pushed the comma from 7 to 9, so the second slot is 10, not 8.
  // Filling the slots in the other order would need other positions.
  app.AutoTextEntryOf("/n/Normal.dot", "fm").Insert(d.Range(10, 10), true);
  EXPECT_EQ(d.Content().Text(), "\x13" "EQ \\F(ab,cd)\x15" "\r");
  EXPECT_EQ(d.Range(7, 8).Font().Italic(), -1);
  EXPECT_EQ(d.Range(8, 9).Font().Italic(), 0);
  EXPECT_EQ(d.Range(10, 12).Font().Size(), 7.0f);
  // Adding under a taken name replaces the entry; deleting removes it.
  app.AddAutoTextEntry("/n/Normal.dot", "fz", d.Range(10, 11));
  EXPECT_EQ(app.AutoTextEntryOf("/n/Normal.dot", "fz").Value(), "c");
  // This handle is kept past the deletion to show that using it afterwards throws.
  AutoTextItem fz = app.AutoTextEntryOf("/n/Normal.dot", "fz");
  fz.Delete();
  app.AutoTextEntryOf("/n/Normal.dot", "fm").Delete();
  EXPECT_THROW(app.AutoTextEntryOf("/n/Normal.dot", "fz"), qrt::RuntimeError);
  EXPECT_THROW(fz.Insert(d.Range(0, 0)), qrt::RuntimeError);
  EXPECT_TRUE(app.Template("/n/Normal.dot").autoTextEntries.empty());
}

TEST(AppDocuments, OpenedUnseenADocumentLeavesTheActiveOneAndSaveAsGivesItAnotherFile) {
  // The process id in the directory name keeps test processes running at the same time from
  // overwriting each other's files.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("model-open-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string a = (dir / "a.docx").string(), b = (dir / "b.docx").string();
  {
    // A separate Application writes the two files from one document, so the one under test starts
    // with neither of them open.
    Application scratch;
    Doc d = scratch.AddDocument();
    d.Content().SetText("file a");
    WriteDocx(d.Data(), a);
    d.Content().SetText("file b");
    WriteDocx(d.Data(), b);
  }
  Application app;
  Doc user = app.AddDocument();
  // Visible false: opened, found by its full name, but the user's document
  // stays active; opened again it stays so.
  Doc unseen = app.Open(a, false);
  EXPECT_EQ(app.ActiveDocument().Name(), user.Name());
  EXPECT_EQ(app.DocumentsCount(), 2);
  EXPECT_EQ(app.Documents(a).Content().Text(), "file a\r");
  EXPECT_EQ(app.Open(a, false).FullName(), unseen.FullName());
  EXPECT_EQ(app.ActiveDocument().Name(), user.Name());
  // Visible (the default): it becomes the active one, as before.
  EXPECT_EQ(app.Open(a).FullName(), unseen.FullName());
  EXPECT_EQ(app.ActiveDocument().FullName(), unseen.FullName());
  user.Activate();
  // With no document open the first one opened unseen is the active one:
  // there is no other.
  Application empty;
  empty.Open(b, false);
  EXPECT_EQ(empty.ActiveDocument().Content().Text(), "file b\r");

  // SaveAs: the document's file, full name and name change; the old file
  // keeps what it had.
  const std::string c = (dir / "c.docx").string();
  unseen.Content().SetText("changed");
  unseen.SaveAs(c);
  EXPECT_EQ(unseen.FullName(), c);
  EXPECT_EQ(unseen.Name(), "c.docx");
  EXPECT_TRUE(unseen.Saved());
  EXPECT_EQ(qrt::ToUtf8(ReadDocx(c)->main.text), "changed\r");
  EXPECT_EQ(qrt::ToUtf8(ReadDocx(a)->main.text), "file a\r");
  // Not over another open document's file.
  app.Open(b, false);
  // A try block is used instead of EXPECT_THROW because the error number is checked too.
  try {
    unseen.SaveAs(b);
    // Records the failure without leaving the test, so the directory is still removed at the end.
    ADD_FAILURE() << "saved over an open document";
  } catch (const qrt::RuntimeError& e) {
    EXPECT_EQ(e.number(), qrt::kErrPermissionDenied);
  }
  // A refused SaveAs must change nothing: the document keeps its name and the other file its
  // content.
  EXPECT_EQ(unseen.FullName(), c);
  EXPECT_EQ(qrt::ToUtf8(ReadDocx(b)->main.text), "file b\r");
  std::filesystem::remove_all(dir);
}

TEST(AppMacros, UnknownMacroFailsAsWordDoes) {
  Application app;
  try {
    app.Run("MTCommand_InsertEquation");
    FAIL() << "no failure";
  } catch (const qrt::RuntimeError& e) {
    EXPECT_EQ(e.number(), -2147352573);
    EXPECT_EQ(e.description(), "Unable to run the specified macro");
  }
  int runs = 0;
  app.RegisterMacro("MTCommand_InsertEquation", [&] { ++runs; });
  // Registered in mixed case and run in lower case: macro names match regardless of case.
  app.Run("mtcommand_insertequation");
  EXPECT_EQ(runs, 1);
  // A registered macro stands in for the host's own command of that name.
  app.RegisterMacro("MTCommand_TeXToggle", [&] { ++runs; });
  app.Run("mtcommand_textoggle");
  EXPECT_EQ(runs, 2);
}

TEST(AppKeys, BindingsLiveInTheirCustomizationContext) {
  Application app;
  app.State().normalTemplate = "/n/Normal.dot";
  // A key code is the key plus its modifiers, here 65 + 512 + 256 = 833. The order of the
  // modifiers does not affect the sum.
  EXPECT_EQ(Application::BuildKeyCode(65, wdKeyControl, wdKeyShift), 65 + 512 + 256);
  EXPECT_EQ(Application::BuildKeyCode(wdKeySlash, wdKeyAlt), 191 + 1024);
  EXPECT_EQ(Application::BuildKeyCode(66), 66);
  const int k = Application::BuildKeyCode(70, wdKeyControl, wdKeyAlt);
  app.SetCustomizationContext("/t/Zentrivo.dot");
  // An unbound key is not an error: the lookup gives a binding with an empty command.
  EXPECT_EQ(app.FindKey(k).command, "");
  app.AddKeyBinding(wdKeyCategoryMacro, "fraction", k);
  EXPECT_EQ(app.FindKey(k).command, "fraction");
  EXPECT_EQ(app.FindKey(k).keyCategory, wdKeyCategoryMacro);
  app.AddKeyBinding(wdKeyCategoryMacro, "gs", k);  // rebinding replaces
  EXPECT_EQ(app.KeyBindingsCount(), 1);
  EXPECT_EQ(app.FindKey(k).command, "gs");
  // Another template does not see it; the Normal template's bindings show
  // through everywhere.
  app.SetCustomizationContext("/t/other.dot");
  EXPECT_EQ(app.FindKey(k).command, "");
  app.SetCustomizationContext("/n/Normal.dot");
  // Adding the modifier by hand gives the same code as BuildKeyCode: 83 + 512 = 595.
  app.AddKeyBinding(wdKeyCategoryCommand, "FileSave", 83 + wdKeyControl);
  app.SetCustomizationContext("/t/other.dot");
  EXPECT_EQ(app.FindKey(83 + wdKeyControl).command, "FileSave");
  EXPECT_THROW(app.AddKeyBinding(wdKeyCategoryMacro, "x", 0), qrt::RuntimeError);
}

TEST(AppCommandBars, ControlsByPositionAndTheCurveMenuClosesPaths) {
  Application app;
  Doc d = app.AddDocument();
  // A template's toolbar with a mode switch control at position 2.
  CommandBar& bar = app.AddCommandBar("Quorblex", "/t/Zentrivo.dot");
  bar.controls.push_back(CommandBarControl{"分数", true, "fraction"});
  bar.controls.push_back(CommandBarControl{"文字模式", true, ""});
  EXPECT_EQ(app.CommandBars("Quorblex").controls[1].caption, "文字模式");
  // CommandBars gives a reference to the stored bar, so the new caption is visible in the
  // application's state.
  app.CommandBars("Quorblex").controls[1].caption = "公式模式";
  EXPECT_EQ(app.State().commandBars.back().controls[1].caption, "公式模式");
  EXPECT_THROW(app.AddCommandBar("Quorblex"), qrt::RuntimeError);
  EXPECT_THROW(app.CommandBars("Nope"), qrt::RuntimeError);
  int runs = 0;
  app.RegisterMacro("fraction", [&] { ++runs; });
  // Positions here count from 1, while the `controls` vector counts from 0. Position 1 is the
  // control bound to "fraction", and 3 is past the end.
  app.ExecuteControl("Quorblex", 1);
  EXPECT_EQ(runs, 1);
  EXPECT_THROW(app.ExecuteControl("Quorblex", 3), qrt::RuntimeError);

  ShapeItem curve = d.Shapes().AddCurve({{0, 0}, {10, 10}, {20, 10}, {30, 0}});
  EXPECT_FALSE(d.Data().shapes[0].closed);
  // ExecuteControl takes no shape, so the curve must be selected first for the menu command to act
  // on it.
  curve.Select();
  CommandBar& menu = app.CommandBars("Curve");
  int closers = 0;
  // The control is found by its caption, not by a fixed position. The count of `closers` makes the
  // test fail if no caption matches, or more than one.
  for (size_t i = 0; i < menu.controls.size(); ++i) {
    if (menu.controls[i].caption.find("关闭路径") != std::string::npos) {
      app.ExecuteControl("Curve", static_cast<int>(i) + 1);
      ++closers;
    }
  }
  EXPECT_EQ(closers, 1);
  EXPECT_TRUE(d.Data().shapes[0].closed);
  // Word's own bars can all be hidden.
  for (CommandBar& b : app.State().commandBars) b.visible = false;
  EXPECT_FALSE(app.CommandBars("Standard").visible);
}

TEST(AppAutoCorrect, EntriesAndSwitches) {
  Application app;
  AutoCorrect ac = app.AutoCorrect();
  ac.SetCorrectSentenceCaps(false);
  ac.SetReplaceText(true);
  EXPECT_FALSE(app.State().autoCorrect.correctSentenceCaps);
  EXPECT_TRUE(ac.ReplaceText());
  ac.Add("fs1", "a/b");
  ac.Add("fs1", "c/d");
  EXPECT_EQ(ac.EntriesCount(), 1);
  EXPECT_EQ(ac.Find("fs1")->value, "c/d");
  Doc d = app.AddDocument();
  d.Content().SetText("x2");
  d.Range(1, 2).Font().SetSuperscript(true);
  ac.AddRichText("xsq", d.Range(0, 2));
  const AutoCorrectEntry* e = ac.Find("xsq");
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->richText);
  EXPECT_EQ(e->value, "x2");
  // The superscript belongs to the "2" alone, so formatting is checked on both characters of the
  // stored story.
  EXPECT_TRUE(FormatAt(e->rich.story, 1).superscript);
  EXPECT_FALSE(FormatAt(e->rich.story, 0).superscript);
  ac.Delete("fs1");
  EXPECT_EQ(ac.Find("fs1"), nullptr);
  EXPECT_THROW(ac.Delete("fs1"), qrt::RuntimeError);
  EXPECT_THROW(ac.Add("", "x"), qrt::RuntimeError);
}

TEST(AppState, DefaultsAddInsAndWindow) {
  Application app;
  EXPECT_EQ(app.Version(), "11.0");
  EXPECT_TRUE(app.Visible());
  app.SetScreenUpdating(false);
  EXPECT_FALSE(app.State().screenUpdating);
  app.Options().autoCreateNewDrawings = false;
  EXPECT_FALSE(app.State().options.autoCreateNewDrawings);
  app.AddIn("/s/Zentrivo.dot", true);
  // Adding the same path again must not create a second add-in.
  app.AddIn("/s/Zentrivo.dot", true);
  EXPECT_EQ(app.AddInsCount(), 1);
  EXPECT_TRUE(app.AddIns(1).installed);
  EXPECT_THROW(app.ViewType(), qrt::RuntimeError);  // no window without a document
  Doc d = app.AddDocument();
  EXPECT_EQ(app.ViewType(), wdPrintView);
  app.SetViewType(wdNormalView);
  app.SetZoom(75);
  // View type and zoom are set through the application but stored in the active document's window
  // data.
  EXPECT_EQ(d.Data().window.viewType, wdNormalView);
  EXPECT_EQ(d.Data().window.zoom, 75);
  EXPECT_THROW(app.SetZoom(5), qrt::RuntimeError);
  d.SetSnapToGrid(false);
  d.SetSnapToShapes(true);
  EXPECT_FALSE(d.Data().options.snapToGrid);
  EXPECT_TRUE(d.Data().options.snapToShapes);
  // State handed over by a session is taken as it is, with Word's own bars.
  HostState s;
  s.version = "14.0";
  Application restored(s);
  EXPECT_EQ(restored.Version(), "14.0");
  EXPECT_TRUE(restored.HasCommandBar("Curve"));
}

TEST(AppState, ClipboardCarriesFormattedTextBetweenDocuments) {
  Application app;
  Doc a = app.AddDocument();
  a.Content().SetText("ab");
  a.Range(0, 1).Font().SetItalic(true);
  a.Selection().SetRange(0, 2);
  // The clipboard is still empty, so Paste throws. The document created in this line stays open
  // and is the one fetched as Documents(2) below.
  EXPECT_THROW(app.AddDocument().Selection().Paste(), qrt::RuntimeError);
  a.Selection().Copy();
  Doc b = app.Documents(2);
  b.Content().SetText("[]");
  b.Selection().SetRange(1, 1);
  b.Selection().Paste();
  EXPECT_EQ(b.Content().Text(), "[ab]\r");
  EXPECT_EQ(b.Range(1, 2).Font().Italic(), -1);
  EXPECT_EQ(b.Range(2, 3).Font().Italic(), 0);
  // The caret ends up after the pasted text: 1 plus two characters.
  EXPECT_EQ(b.Selection().Start(), 3);
  b.Selection().SetRange(0, 0);
  EXPECT_THROW(b.Selection().Copy(), qrt::RuntimeError);  // nothing selected
}

TEST(AppState, DocumentDataRoundTripsThroughOpen) {
  Application app;
  Doc a = app.AddDocument();
  a.Content().SetText("hello");
  a.Shapes().AddShape(msoShapeOval, 1, 1, 1, 1);
  // Selects "el" in "hello". The selection must travel inside the document's data, since the
  // second Application receives nothing else.
  a.Selection().SetRange(1, 3);
  Document copy = a.Data();
  EXPECT_EQ(copy.selection.start, 1);
  EXPECT_EQ(copy.selection.end, 3);
  Application other;
  Doc b = other.OpenDocumentData(copy);
  EXPECT_EQ(b.Selection().Text(), "el");
  // New shapes never reuse an id of the loaded ones.
  ShapeItem s = b.Shapes().AddShape(msoShapeOval, 1, 1, 1, 1);
  EXPECT_NE(s.Id(), b.Shapes().Item(1).Id());
  EXPECT_EQ(b.Data().shapes.size(), 2u);
}

}  // namespace
}  // namespace qword
