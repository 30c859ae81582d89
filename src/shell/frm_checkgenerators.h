#pragma once

// "Generátorok ellenőrzése": every table's key generator against the largest key of its
// table over TGeneratorCheck, with the counts and the lists of what was found. Registered
// as the command "Tfrm_CHECKGENERATORS".

#include "maintenancewizard.h"

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TGeneratorCheck;

namespace zef {
class TzefDatabaseController;
}

class Tfrm_CHECKGENERATORS : public TMaintenanceWizard
{
  Q_OBJECT
public:
  static constexpr int wcp_CHECKGENERATOR = 0, wcp_FINISH = 1;

  // What the check needs of the program; tests replace members.
  struct THost
  {
    std::function<int(QString &ANames)> ConnectedUsers; // the other users, their names
    std::function<void(const QString &AText)> ShowMessage;
    std::function<QString(const QString &AName)> GetSQL; // named statements
  };
  static THost &Host();

  explicit Tfrm_CHECKGENERATORS(zef::TzefDatabaseController *AController = nullptr, QWidget *AOwner = nullptr);
  ~Tfrm_CHECKGENERATORS() override;

  // Refused, naming them, while other users are connected.
  static void Execute();
  // Whether the check may start; shows the refusal.
  static bool CanStart();

  const TGeneratorCheck &Check() const { return *FCheck; }

  QProgressBar *pb_CHECKGENERATORS;
  QLabel *lb_PROGRESSINFO;
  QLineEdit *ed_GENERATORCOUNT;
  QLineEdit *ed_ERRORCOUNT;
  QLineEdit *ed_BUGCOUNT;
  QLineEdit *ed_SQLERRORS;
  QPushButton *btn_SHOWERRORS;
  QPushButton *btn_SHOWBUGS;
  QPushButton *btn_SHOWSQLERRORS;

protected:
  void NextClicked() override;
  void PageShown(int APage) override;

private:
  void ShowList(int ATag);
  zef::TzefDatabaseController &FController;
  std::unique_ptr<TGeneratorCheck> FCheck;
};
