import '@testing-library/jest-dom/vitest';
import { configure } from '@testing-library/react';

// findBy*/waitFor poll until the page settles; on a loaded machine the first render of a
// file can take longer than the library's one-second default.
configure({ asyncUtilTimeout: 5000 });

// jsdom lays nothing out, so no element would count as shown to the focus traps' visibility check;
// here every element in the document counts as shown.
if (typeof Element !== 'undefined' && !('checkVisibility' in Element.prototype)) {
  Object.defineProperty(Element.prototype, 'checkVisibility', {
    configurable: true,
    value(this: Element) {
      return this.isConnected;
    },
  });
}
