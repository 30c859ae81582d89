delete from FK_ZARAS where ID = :ID
