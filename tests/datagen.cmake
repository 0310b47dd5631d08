# tests: datagen
