# tests: text_effects
