# tests: tables
