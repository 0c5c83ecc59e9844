#pragma once
// LibreOffice as a second reader of our files in the tests: soffice headless
// with a private profile in the test's own folder (so parallel tests never
// share one), and poppler's pdftoppm for a page as a picture. A test that
// needs them skips when they are not installed.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace lotest {

inline bool HaveProgram(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs soffice in `work` with `args`; its output goes to work/soffice.log.
// The exit status (124 when it outlasts `seconds`).
inline int Soffice(const std::filesystem::path& work, const std::string& args, int seconds = 180) {
  const std::string cmd = "cd '" + work.string() + "' && timeout " + std::to_string(seconds) +
                          " soffice -env:UserInstallation=file://" + (work / "lo-profile").string() + " --headless " +
                          args + " >'" + (work / "soffice.log").string() + "' 2>&1";
  return std::system(cmd.c_str());
}

// Converts `docx` to PDF in `work` (work/<stem>.pdf); the exit status.
inline int ToPdf(const std::filesystem::path& work, const std::filesystem::path& docx, int seconds = 180) {
  return Soffice(work, "--convert-to pdf '" + docx.string() + "'", seconds);
}

// Page 1 of `pdf` at `dpi` as `png` + ".png"; pdftoppm's exit status.
inline int FirstPageToPng(const std::filesystem::path& pdf, const std::string& png, int dpi) {
  return std::system(("pdftoppm -r " + std::to_string(dpi) + " -png -f 1 -l 1 -singlefile '" + pdf.string() + "' '" +
                      png + "'")
                         .c_str());
}

// LibreOffice's page 1 of `docx` at `dpi`: converted to PDF in `work`, drawn
// as work/lo.png and read into `page`. Fails with soffice's log when the
// conversion fails or makes no PDF, and when pdftoppm fails.
inline ::testing::AssertionResult LibreOfficePage(const std::filesystem::path& work,
                                                  const std::filesystem::path& docx, int dpi, QImage* page,
                                                  int seconds = 180) {
  const std::filesystem::path log = work / "soffice.log";
  if (const int status = ToPdf(work, docx, seconds); status != 0)
    return ::testing::AssertionFailure() << "soffice ended with " << status << ":\n" << Slurp(log);
  const std::filesystem::path pdf = work / (docx.stem().string() + ".pdf");
  if (!std::filesystem::exists(pdf))
    return ::testing::AssertionFailure() << "soffice made no " << pdf.string() << ":\n" << Slurp(log);
  const std::string png = (work / "lo").string();
  if (const int status = FirstPageToPng(pdf, png, dpi); status != 0)
    return ::testing::AssertionFailure() << "pdftoppm ended with " << status << " on " << pdf.string();
  *page = QImage(QString::fromStdString(png + ".png"));
  return ::testing::AssertionSuccess();
}


// A word of a PDF page where poppler's pdftotext puts it, in points from the
// page's top left corner.
struct PdfWord {
  int page = 0;  // 1-based
  std::string text;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// Every word of `pdf` with its box (pdftotext -bbox), the words of each page
// in reading order; none when pdftotext fails. `work` holds its output.
inline std::vector<PdfWord> PdfWords(const std::filesystem::path& work, const std::filesystem::path& pdf) {
  const std::filesystem::path out = work / "words.html";
  std::vector<PdfWord> words;
  if (std::system(("pdftotext -bbox '" + pdf.string() + "' '" + out.string() + "' 2>/dev/null").c_str()) != 0) return words;
  const std::string html = Slurp(out);
  const std::regex item(R"re(<page |<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re");
  int page = 0;
  for (std::sregex_iterator it(html.begin(), html.end(), item), end; it != end; ++it) {
    const std::smatch& m = *it;
    if (!m[1].matched) {
      ++page;
      continue;
    }
    words.push_back({page, m[5].str(), std::stod(m[1].str()), std::stod(m[2].str()), std::stod(m[3].str()),
                     std::stod(m[4].str())});
  }
  return words;
}

}  // namespace lotest
