# tests: files_packs_sound_sprites
