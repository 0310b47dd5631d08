# tests: tables
pelmora_test(tables_unit LABEL unit
  SOURCES unit/tables_loader.cpp unit/tables_ranges_test.cpp
  LIBS game_data)
