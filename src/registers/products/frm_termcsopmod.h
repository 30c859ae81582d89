#pragma once
// "Termékcsoport adatainak megadása": the name of a product group.
#include <QDialog>

class QLineEdit;

class Tfrm_TERMCSOPMOD : public QDialog
{
  Q_OBJECT
public:
  explicit Tfrm_TERMCSOPMOD(QWidget *AOwner = nullptr);
  QLineEdit *ed_MEGNEVEZES;
  // Asks for a name starting from AName; false when cancelled or left empty.
  static bool Ask(QWidget *AOwner, QString &AName);
};
