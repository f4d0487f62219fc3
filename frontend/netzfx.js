// Stand-in for the traffic-map particle script until the real one lands. It is loaded as a
// classic script before the page module, so the global NZFX exists when the module starts.
(function () {
  "use strict";
  window.NZFX = {
    start: function () {},
    stop: function () {},
    apply: function () {},
  };
})();
