#pragma once
// The metafile writer: what the page renderer draws, recorded as the records
// of a placeable Windows metafile (lines and polylines, polygons, curves as
// polylines, fills, pens, fonts and text, pictures as device-independent
// bitmaps), so other programs can read the picture. Logical units are
// twentieths of a point (1440 per inch).
#include <QPaintDevice>
#include <QRectF>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/word/model.h"

class QPainter;

namespace qdocs {

inline constexpr int kMetafileUnitsPerInch = 1440;

class MetafileEngine;

// A paint device whose unit is the point; what is painted on it becomes
// metafile records. `bounds` (in points) is the picture's frame.
class MetafileDevice : public QPaintDevice {
 public:
  explicit MetafileDevice(const QRectF& bounds);
  ~MetafileDevice() override;
  QPaintEngine* paintEngine() const override;
  // The whole file: placeable header, metafile header, records, end record.
  std::string Bytes() const;

 protected:
  int metric(PaintDeviceMetric metric) const override;

 private:
  QRectF bounds_;
  std::unique_ptr<MetafileEngine> engine_;
};

// The metafile of whatever `draw` paints, in points, inside `bounds`.
std::string DrawMetafile(const QRectF& bounds, const std::function<void(QPainter&)>& draw);

// The shapes (a graph group, a selection) as the page draws them, framed by
// their boxes with a margin for pens and arrowheads.
std::string MetafileOfShapes(const std::vector<qword::Shape>& shapes);

// A whole page of the document as the renderer draws it.
std::string MetafileOfPage(const qword::Document& doc, int page);

// Writes the bytes to `path` as one step (beside, then renamed); false with
// the reason in `error` when it cannot.
bool SaveMetafile(const std::string& path, const std::string& bytes, std::string* error = nullptr);

}  // namespace qdocs
