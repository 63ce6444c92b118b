import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../foundation/styles/app.css';
import { BootScreen } from './BootScreen';

const container = document.getElementById('root');
if (container) {
  createRoot(container).render(
    <StrictMode>
      <BootScreen />
    </StrictMode>,
  );
}
