#pragma once
// "Etikett sablon": the label templates with the firm's default one (Default_EtikettSablon_ID)
// marked and chosen by "Alapértelmezett"; the dialog Tfrm_EtikettSablonMod edits one
// template beside its scaled paper preview.
#include "common/frm_basedbclientsimple.h"
#include "common/frm_basedbpaneldialog.h"

#include "common/etikettlayout.h"

#include <functional>

class QSpinBox;
class Tdm_EtikettSablon;

class Tfrm_EtikettSablon : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_EtikettSablon(QWidget *AOwner = nullptr);
  ~Tfrm_EtikettSablon() override;
  void Loaded() override;
  // Stores the firm settings into the firm's row; the common data module's by default.
  static std::function<void()> &SaveFirmConfig();

  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  QAction *a_DEFAULT = nullptr;
  int FOriginal_Default_EtikettSablon_ID = 0;
  bool IsDefaultRow() const;
  void MakeDefault();
  Tdm_EtikettSablon *DataModule() const;
};

// The paint box of the dialog: the paper scaled to its width.
class TEtikettPaintBox : public QWidget
{
  Q_OBJECT
public:
  explicit TEtikettPaintBox(QWidget *AParent = nullptr);
  std::function<TEtikettSablon()> Sablon;
  std::function<TEtikettFocus()> Focus;
  // The preview as the box paints it, AWidth pixels wide.
  QImage Render(int AWidth) const;

protected:
  void paintEvent(QPaintEvent *AEvent) override;
};

class Tfrm_EtikettSablonMod : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_EtikettSablonMod(QWidget *AOwner = nullptr);
  TEtikettPaintBox *pb_PREVIEW = nullptr;
  std::vector<QWidget *> Editors; // width, height, left, top, right, bottom, columns, rows, vert, horz, font, order

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  TEtikettFocus FocusOf(QWidget *AWidget) const;
  Tdm_EtikettSablon *FDM = nullptr;
};
