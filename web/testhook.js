// The one hook for the browser tests: `ready` resolves once start-up and
// the runs a link asks for are done; the times are performance.now() values.
export const pistfitTest = {
  ready: null,
  lastRunMilliseconds: null,
  resultAt: null,
  sheetDoneAt: null,
};
window.pistfitTest = pistfitTest;
