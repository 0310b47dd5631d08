# tests: tables
pelmora_test(tables_unit LABEL unit
  SOURCES unit/tables_loader.cpp
  LIBS game_data)
