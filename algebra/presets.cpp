/*
 * Shows a dialog's preset formulas as pictures and inserts the one that is double-clicked. Each
 * list row ties a label on the form to an AutoText entry and to a plain text. ShowPresets draws
 * the entry's field from the template into the label, or falls back to the text, and puts a
 * DoubleClickWatch on it. The dialogs hand in a callback that leads to InsertPreset, which looks
 * the entry up by name and places it at the selection.
 */
#include "algebra/presets.h"

#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QWidget>
#include <optional>

#include "algebra/dialog_support.h"
#include "core/error_report.h"
#include "core/word_connection.h"
#include "platform/runtime/failure.h"
#include "platform/word/render.h"
#include "platform/word/word.h"

namespace qalgebra {
namespace {

// Calls back on a double click on the picture it watches.
class DoubleClickWatch : public QObject {
 public:
  DoubleClickWatch(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonDblClick) {
      action_();
      // The double click ends here; other events go on to the label.
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> action_;
};

// The entry's first field drawn as the page draws it, fitted into size.
QPixmap EntryPicture(const qword::Document& templ, const std::string& entry, QSize size) {
  // The first entry of that name decides: if it holds no field, the search does not go on. A null
  // pixmap tells ShowPresets to use the text.
  for (const qword::AutoTextEntry& e : templ.autoTextEntries) {
    if (e.name != entry) continue;
    const std::size_t begin = e.value.story.text.find(qword::kFieldBegin);
    if (begin == std::u32string::npos) return {};
    constexpr double kDpi = 288;
    const auto picture = qword::DrawFieldPicture(e.value.story, static_cast<int>(begin), kDpi);
    QImage image;
    if (!picture || !image.loadFromData(reinterpret_cast<const uchar*>(picture->png.data()),
                                        static_cast<int>(picture->png.size())))
      return {};
    // The picture holds the baseline in its middle: cut it to its ink so the
    // formula fills its box.
    image = image.convertToFormat(QImage::Format_ARGB32);
    QRect ink;
    // Each pixel that is not fully transparent widens the rectangle, which starts out null, so it
    // ends as the bounding box of the ink.
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) > 0) ink |= QRect(x, y, 1, 1);
    if (ink.isEmpty()) return {};
    // Leaves a margin of 2 pixels; where that reaches past the image, copy fills in transparent
    // pixels.
    image = image.copy(ink.adjusted(-2, -2, 2, 2));
    // Somewhat larger than the formula at its own size on screen (96 dpi),
    // to be aimed at easily, and never larger than its picture box.
    const double scale = 96.0 * 1.25 / kDpi;
    // The scale is 120 / 288, so a cut 290 pixels wide becomes 120. boundedTo then limits width
    // and height separately, and KeepAspectRatio prevents distortion.
    const QSize natural(static_cast<int>(image.width() * scale), static_cast<int>(image.height() * scale));
    return QPixmap::fromImage(image.scaled(natural.boundedTo(size), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  }
  return {};
}

}  // namespace

// Rows give the label's object name, the entry name and the text shown: Image38 is the label for
// entry g2_2, shown as √2/2. The static list lasts until the program ends, so callers may keep the
// reference.
const std::vector<Preset>& FractionPresets() {
  static const std::vector<Preset> presets = {
      {"Image2", "1_2", "1/2"},       {"Image3", "1_3", "1/3"},       {"Image4", "1_4", "1/4"},
      {"Image5", "1_5", "1/5"},       {"Image6", "1_6", "1/6"},       {"Image7", "1_7", "1/7"},
      {"Image8", "1_8", "1/8"},       {"Image9", "1_9", "1/9"},       {"Image10", "1_10", "1/10"},
      {"Image47", "3_5", "3/5"},      {"Image41", "4_5", "4/5"},      {"Image42", "5_13", "5/13"},
      {"Image43", "12_13", "12/13"},  {"Image11", "pi_2", "π/2"},     {"Image12", "pi_3", "π/3"},
      {"Image13", "pi_4", "π/4"},     {"Image14", "pi_5", "π/5"},     {"Image15", "pi_6", "π/6"},
      {"Image16", "pi_7", "π/7"},     {"Image17", "pi_8", "π/8"},     {"Image18", "pi_9", "π/9"},
      {"Image19", "pi_10", "π/10"},   {"Image20", "3pi_2", "3π/2"},   {"Image21", "2pi_3", "2π/3"},
      {"Image22", "4pi_3", "4π/3"},   {"Image23", "5pi_3", "5π/3"},   {"Image24", "3pi_4", "3π/4"},
      {"Image25", "5pi_4", "5π/4"},   {"Image26", "7pi_4", "7π/4"},   {"Image27", "9pi_4", "9π/4"},
      {"Image28", "11pi_4", "11π/4"}, {"Image29", "2pi_5", "2π/5"},   {"Image30", "3pi_5", "3π/5"},
      {"Image31", "4pi_5", "4π/5"},   {"Image32", "5pi_6", "5π/6"},   {"Image33", "7pi_6", "7π/6"},
      {"Image34", "11pi_6", "11π/6"}, {"Image35", "2pi_7", "2π/7"},   {"Image36", "3pi_7", "3π/7"},
      {"Image37", "4pi_7", "4π/7"},   {"Image38", "g2_2", "√2/2"},    {"Image39", "g3_2", "√3/2"},
      {"Image40", "g3_3", "√3/3"},    {"Image49", "g5_5", "√5/5"},    {"Image50", "g10_10", "√10/10"},
      {"Image44", "16_65", "16/65"},  {"Image45", "33_65", "33/65"},  {"Image46", "56_65", "56/65"},
      {"Image48", "63_65", "63/65"},
  };
  return presets;
}

// Label names such as Image4 also occur in the fraction list; they do not clash, since ShowPresets
// searches within one form.
const std::vector<Preset>& RadicalPresets() {
  static const std::vector<Preset> presets = {
      {"Image4", "g_2", "√2"}, {"Image5", "g_3", "√3"},   {"Image6", "g_5", "√5"},   {"Image7", "g_6", "√6"},
      {"Image8", "g_7", "√7"}, {"Image9", "g_10", "√10"}, {"Image10", "g_11", "√11"}, {"Image11", "g_13", "√13"},
  };
  return presets;
}

void InsertPreset(const std::string& entry, const std::string& handler) {
  try {
    qword::Application& app = qcore::WordApp();
    std::optional<qword::AutoTextItem> found;
    // The lookup has its own try, so a failure here gives a message naming the entry, while a
    // failure elsewhere is reported under handler.
    try {
      found = app.AutoTextEntry(entry);
    } catch (const qrt::RuntimeError&) {
      Say("文档所用的模板中没有“" + entry + "”这一项，无法插入。");
      return;
    }
    found->Insert(app.Selection().Range(), true).Select();
    SelectAfterInsertion();
  } catch (const qrt::RuntimeError& e) {
    qcore::ReportError(e, qcore::LineText(handler, 0));
  }
}

void ShowPresets(QWidget* form, const std::vector<Preset>& presets,
                 const std::function<void(const Preset&)>& onDoubleClick) {
  const qword::Document* templ = nullptr;
  try {
    templ = &qcore::WordApp().Template(qcore::TemplatePath());
  } catch (const qrt::RuntimeError&) {
    templ = nullptr;  // no template to draw from: the pictures show their text
  }
  for (const Preset& p : presets) {
    auto* label = form->findChild<QLabel*>(p.control);
    if (label == nullptr) continue;
    const QPixmap picture = templ ? EntryPicture(*templ, p.entry, label->size()) : QPixmap();
    if (picture.isNull()) {
      label->setText(QString::fromUtf8(p.shown));
    } else {
      label->setPixmap(picture);
    }
    label->setToolTip(QString::fromUtf8(p.shown));
    // The label owns its watch and deletes it with itself. The callback and the preset are
    // captured by value, as the watch outlives this call.
    label->installEventFilter(new DoubleClickWatch(label, [onDoubleClick, p] { onDoubleClick(p); }));
  }
}

}  // namespace qalgebra
