#pragma once

// The process-wide parameters of the online-invoice service. The program entry writes
// the software block that every request to the tax authority carries; the service's
// own code (the sending agent, the queries) reads it.

#include <QString>

class TNOIParams
{
public:
  // The width the service requires of the software id.
  static constexpr int SoftwareIDLength = 18;

  QString SoftwareID;
  QString SoftwareName;
  QString SoftwareDevName;    // the maker's firm name
  QString SoftwareDevContact; // the maker's contact e-mail address

  // 0 automatic (the test service when the marker file "onlineszamla.teszt" lies next to
  // the program, else the live one), 1 live, 2 test.
  int FServer = 0;
};

// Created on first use.
TNOIParams &NOIParams();
