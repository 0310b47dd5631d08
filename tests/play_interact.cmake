# tests: play_interact
