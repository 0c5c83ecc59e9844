#pragma once
// frmFraction: reduces a typed fraction or "n/d", turns a terminating or
// recurring decimal into a fraction, and inserts the last result, a fraction
// typed as it stands, or a preset fraction as EQ fields at the selection. It
// stays open for any number of insertions.
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Ui {
class frmFraction;
}

namespace qalgebra {

class FrmFraction : public QWidget {
 public:
  FrmFraction();
  ~FrmFraction() override;

  std::function<void()> EndProgram;

  // The four modes: "FZFM", "Exp", "XiaoShu", "Insert".
  void SelectMode(const std::string& key);
  void cmdOK_Click();      // 计算
  void cmdInsert_Click();  // 插入
  void cmdReset_Click();   // 重置
  void cmdCancel_Click();  // 退出

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Result {
    std::string numerator;
    std::string denominator;
  };

  std::unique_ptr<Ui::frmFraction> ui_;
  // What 插入 types outside direct insertion: the last 计算's fraction; none
  // before the first 计算 and after a refused one.
  std::optional<Result> last_;
};

FrmFraction* ShowFrmFraction();

}  // namespace qalgebra
