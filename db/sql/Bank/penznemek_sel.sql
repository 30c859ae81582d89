/* The currency codes of the register, for the statement currency. */
select DEVIZANEM from PENZNEMEK order by DEVIZANEM
