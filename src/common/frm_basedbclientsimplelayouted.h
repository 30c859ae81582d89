#pragma once

// The one-grid list window whose grid sits in a panel group box (pnl_LAYOUT), and its
// ready form.

#include "frm_basedbclient.h"

#include <QGroupBox>

class Tfrm_BASEDBCLIENTSIMPLELAYOUTED : public Tfrm_BASEDBCLIENT
{
  Q_OBJECT
public:
  explicit Tfrm_BASEDBCLIENTSIMPLELAYOUTED(QWidget *AOwner = nullptr,
                                           std::unique_ptr<zef::TzefuiDBClientProperties> AProperties = nullptr);
  QGroupBox *pnl_LAYOUT;
  zef::TzefGrid *gr_DBCLIENT;
  zef::TzefGrid *tv_DBCLIENT;
};

class Tfrm_EBASEDBCLIENTSIMPLELAYOUTED : public Tfrm_BASEDBCLIENTSIMPLELAYOUTED
{
  Q_OBJECT
public:
  explicit Tfrm_EBASEDBCLIENTSIMPLELAYOUTED(QWidget *AOwner = nullptr,
                                            std::unique_ptr<zef::TzefuiDBClientProperties> AProperties = nullptr);
};
