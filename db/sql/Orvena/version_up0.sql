update ORVENA set "UPDATING" = 0
