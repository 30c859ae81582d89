#pragma once

// The one-grid list window (gr_DBCLIENT) and its ready form with the user's window
// settings.

#include "frm_basedbclient.h"

class Tfrm_BASEDBCLIENTSIMPLE : public Tfrm_BASEDBCLIENT
{
  Q_OBJECT
public:
  explicit Tfrm_BASEDBCLIENTSIMPLE(QWidget *AOwner = nullptr,
                                   std::unique_ptr<zef::TzefuiDBClientProperties> AProperties = nullptr);
  zef::TzefGrid *gr_DBCLIENT;
  zef::TzefGrid *tv_DBCLIENT; // the grid's table view: the grid itself here
};

class Tfrm_EBASEDBCLIENTSIMPLE : public Tfrm_BASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_EBASEDBCLIENTSIMPLE(QWidget *AOwner = nullptr,
                                    std::unique_ptr<zef::TzefuiDBClientProperties> AProperties = nullptr);
};
