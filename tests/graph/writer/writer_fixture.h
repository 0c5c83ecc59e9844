#pragma once
// A host with one document attached as the running Word, the frame of the
// worked examples (origin 300, 400; 20 points per unit), and the shapes a
// writer added read back in order with the role word of their names.
#include <string>
#include <vector>

#include "../../core/core_fixture.h"
#include "core/shape_names.h"
#include "graph/writer/services.h"
#include "platform/word/word.h"

namespace writertest {

struct Drawn {
  std::string role;  // the name up to its "："
  qword::ShapeItem shape;
};

class WriterTest : public coretest::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    app = &Attached();
  }

  qword::Shapes Shapes() { return app->ActiveDocument().Shapes(); }

  // Every shape of the name list, in the order the writers listed them; a
  // listed name without a shape fails the test.
  std::vector<Drawn> Listed() {
    std::vector<Drawn> out;
    const auto& names = qcore::ShapeNames();
    for (int i = 1; i <= names.count; ++i) {
      const std::string name = qcore::ShapeNameAt(i);
      const auto colon = name.find("：");
      try {
        out.push_back({name.substr(0, colon), Shapes().Item(name)});
      } catch (const std::exception&) {
        ADD_FAILURE() << "listed name without a shape: " << name;
      }
    }
    return out;
  }

  std::vector<std::string> Roles() {
    std::vector<std::string> out;
    for (const Drawn& d : Listed()) out.push_back(d.role);
    return out;
  }

  // The nodes of a curve in page points.
  static std::vector<qword::PointF> Nodes(const qword::ShapeItem& s) {
    std::vector<qword::PointF> out;
    const qword::ShapeNodes n = s.Nodes();
    for (int i = 1; i <= n.Count(); ++i) out.push_back(n.Item(i));
    return out;
  }

  // Page point of a graph point in the test's frame.
  qword::PointF Page(double x, double y) const {
    return {static_cast<float>(frame.GraphOriginX + frame.GraphUnit * x),
            static_cast<float>(frame.GraphOriginY - frame.GraphUnit * y)};
  }

  qword::Application* app = nullptr;
  // The frame the writers draw in: that of the worked examples unless a test
  // sets another.
  qgraphw::WordGeometry frame{300, 400, 20};
};

inline void ExpectPoint(const qword::PointF& got, double x, double y, const std::string& what, double tol = 1e-3) {
  EXPECT_NEAR(got.x, x, tol) << what;
  EXPECT_NEAR(got.y, y, tol) << what;
}

// A line's begin and end points.
inline void ExpectLine(const qword::ShapeItem& s, double x1, double y1, double x2, double y2, const std::string& what) {
  ExpectPoint(s.BeginPoint(), x1, y1, what + " begin", 2e-3);
  ExpectPoint(s.EndPoint(), x2, y2, what + " end", 2e-3);
}

inline void ExpectBox(const qword::ShapeItem& s, double left, double top, double w, double h, const std::string& what) {
  EXPECT_NEAR(s.Left(), left, 2e-3) << what;
  EXPECT_NEAR(s.Top(), top, 2e-3) << what;
  EXPECT_NEAR(s.Width(), w, 2e-3) << what;
  EXPECT_NEAR(s.Height(), h, 2e-3) << what;
}

}  // namespace writertest
