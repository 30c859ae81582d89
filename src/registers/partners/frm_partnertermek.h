#pragma once
// "Partner és termék összerendelések": the list of partner-product links, of every
// partner and product, or of the one partner or product its opener preset.
#include "common/frm_basedbclientsimple.h"

#include "dm_partnertermek.h"

class Tfrm_PARTNERTERMEK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_PARTNERTERMEK(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  void Loaded() override;
  Tdm_PARTNERTERMEK *DataModule() const;
  // Opens the registered window AModule over the links APresets narrow it to, once the
  // caller's action has finished. Presets a window already open did not take are dropped.
  static void OpenFor(const QString &AModule, const Tdm_PARTNERTERMEK::TPresets &APresets);
};

// Opened from the partner list for its current partner.
class Tfrm_PARTNERTERMEK_P : public Tfrm_PARTNERTERMEK
{
  Q_OBJECT
public:
  explicit Tfrm_PARTNERTERMEK_P(QWidget *AOwner = nullptr) : Tfrm_PARTNERTERMEK(AOwner) {}
};

// Opened from the product list for its current product.
class Tfrm_PARTNERTERMEK_T : public Tfrm_PARTNERTERMEK
{
  Q_OBJECT
public:
  explicit Tfrm_PARTNERTERMEK_T(QWidget *AOwner = nullptr) : Tfrm_PARTNERTERMEK(AOwner) {}
};
