import '@testing-library/jest-dom/vitest';
import { configure } from '@testing-library/react';

// findBy*/waitFor poll until the page settles; on a loaded machine the first render of a
// file can take longer than the library's one-second default.
configure({ asyncUtilTimeout: 5000 });
