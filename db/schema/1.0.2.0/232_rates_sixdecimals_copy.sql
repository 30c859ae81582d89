/* Every stored rate moves to the six-decimal column unchanged (see 231). */
update ARFOLYAMOK set ARFOLYAM_UJ = ARFOLYAM where ARFOLYAM_UJ is null;
