# tests: play
