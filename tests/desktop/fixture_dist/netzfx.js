window.NZFX = { start() {}, stop() {}, apply() {} };
