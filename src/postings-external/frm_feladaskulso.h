#pragma once
// What the wizards of outside files share: the file row of the first page (a read-only
// path with its "..." button and the empty text "<Nincs kiválaszott fájl>"), and the
// question before a file that was posted before is posted again.
#include "posting/customfokonyvifeladas.h"

#include <QString>
#include <functional>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

struct TFeladasFajlSor
{
  QLabel *Label = nullptr;
  QLineEdit *Edit = nullptr;
  QPushButton *Button = nullptr;
  // Adds the row (caption above, edit and button below) to the layout at the index.
  void Build(QWidget *AParent, QBoxLayout *ALayout, int AIndex, const QString &ACaption, const QString &AObjectName);
  QString FileName() const;
  void SetFileName(const QString &AFile);
};

// Asks before a file posted before (FELADAS_FAJLOK) is posted again, once per file
// content; false when the user says no.
class TFeladasFajlKerdes
{
public:
  std::function<bool(const QString &AText)> Ask;
  TFeladasFajlKerdes();
  bool Confirm(zef::TzefDatabaseController &AController, int ACegID, TFokonyviFeladasType ATipus,
               const QString &AFileName);

private:
  QString FConfirmed;
};

// A bold section heading added to the page's layout before its last item (the stretch).
QLabel *AddFeladasSection(QWidget *APage, const QString &AText);

// The text of the first label of the page (the page's title and description).
void SetFeladasPageTitle(QWidget *APage, const QString &ATitle, const QString &ADescription);
