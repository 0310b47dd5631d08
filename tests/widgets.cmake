# tests: widgets
