#pragma once
// "Pénzügyi bizonylatok": the follow-up financial documents of the firm, and "Kamatterhelő
// levelek" (Tfrm_KAMATLEVELEK), the interest letters made by generation only, with their
// generation dialog and print.
#include "common/frm_basedbclientsimple.h"

#include <QString>

class Tdm_PUBIZONYAT;
class Tdm_KAMATLEVEL;

class Tfrm_PUBIZONYLATOK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_PUBIZONYLATOK(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;

protected:
  Tfrm_PUBIZONYLATOK(QWidget *AOwner, const QString &ADataModuleClass, const QString &ASegment, int ARightCode,
                     const QString &AEvent);
};

class Tfrm_KAMATLEVELEK : public Tfrm_PUBIZONYLATOK
{
  Q_OBJECT
public:
  explicit Tfrm_KAMATLEVELEK(QWidget *AOwner = nullptr);
  Tdm_KAMATLEVEL *DataModule() const;
  QAction *a_GENERATE = nullptr, *a_PRINT = nullptr;
  void Loaded() override;
  void UpdateActions();
  // "Generálás": the generation dialog on this list's module.
  void Generalas();
  // "Nyomtatás": the current letter.
  void Nyomtatas();
};
